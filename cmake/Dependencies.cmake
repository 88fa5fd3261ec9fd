find_package(Qt6 6.4 REQUIRED COMPONENTS Core DBus Gui Network Svg Test Widgets)
find_package(QCoro6 REQUIRED COMPONENTS Core)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)

# Qt Test would compile the build folder's path into every test, which defeats compiler caches.
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "")

find_package(PkgConfig REQUIRED)
pkg_check_modules(Argon2 REQUIRED IMPORTED_TARGET libargon2)
pkg_check_modules(Botan REQUIRED IMPORTED_TARGET botan-2)
pkg_check_modules(Crypto REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(GLib REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(Pam REQUIRED IMPORTED_TARGET pam)
pkg_check_modules(Secret REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(SQLite REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SSH REQUIRED IMPORTED_TARGET libssh)
pkg_check_modules(Tss REQUIRED IMPORTED_TARGET tss2-esys tss2-mu tss2-rc tss2-tctildr)
pkg_check_modules(Utf8proc REQUIRED IMPORTED_TARGET libutf8proc)

find_program(LRELEASE lrelease HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} REQUIRED)
