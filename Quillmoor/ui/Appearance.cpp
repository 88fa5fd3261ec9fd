#include "Quillmoor/ui/Appearance.h"

#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Shortcuts.h"
#include "Quillmoor/ui/WidgetStyle.h"
#include "QuillmoorPlatform/base/Text.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QToolTip>
#include <QTranslator>

namespace qm {

namespace {

class Wording : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char* disambiguation, int count) const override
    {
        return withShortcutTexts(QTranslator::translate(context, source, disambiguation, count));
    }
};

void install(QTranslator* translator, const QString& path)
{
    if (translator->load(path))
        QCoreApplication::installTranslator(translator);
}

} // namespace

void installWording()
{
    QLocale::setDefault(germanLocale());
    QObject* application = QCoreApplication::instance();
    install(new QTranslator(application), QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm");
    install(new Wording(application), ":/linux.qm");
}

void installAppearance()
{
    QApplication::setStyle(new WidgetStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(uiFont());
    QToolTip::setPalette(QApplication::palette());
    QToolTip::setFont(uiFont(FontSize::callout));
}

} // namespace qm
