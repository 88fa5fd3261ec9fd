# What nearly every source of a kind includes; parsing it once halves the build.
set(QM_CORE_HEADERS
    <QByteArray> <QCoreApplication> <QCoroTask> <QHash> <QList> <QObject> <QPointer> <QSet> <QString> <QTimer>
    <QUuid> <algorithm> <chrono> <functional> <map> <memory> <mutex> <optional> <thread> <variant> <vector>)
set(QM_WIDGET_HEADERS
    ${QM_CORE_HEADERS} <QAbstractButton> <QApplication> <QBoxLayout> <QDialog> <QKeyEvent> <QLabel> <QLineEdit>
    <QMenu> <QPainter> <QWidget>)

# A static library of every source below the current folder.
function(quillmoor_library name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    # moc runs again only when a file that it knows has changed, and would miss a header that is new.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
endfunction()
