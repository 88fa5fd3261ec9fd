#include "Quillmoor/tabs/TabButton.h"
#include "Quillmoor/ui/Badge.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/ShownText.h"
#include "tests/support/Support.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace qm::test {

namespace {

/// Far more than any screen shows, and about what half a second of layout costs.
constexpr qsizetype huge = 10 << 20;
/// As much as a line of the widest screen shows, with room for the ellipsis.
constexpr qsizetype bounded = 3001;

QString repeated(const QString& piece, qsizetype units)
{
    return piece.repeated(units / piece.size());
}

bool endsBetweenClusters(const QString& whole, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole.first(std::min(whole.size(), position + 64)));
    finder.setPosition(position);
    return finder.isAtBoundary();
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

TEST(ShownText, KeepsWholeClustersOfALineOfTheWidestScreen)
{
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    const struct {
        const char* what;
        QString text;
        /// Code units per cluster, where all are alike.
        qsizetype cluster;
    } cases[] = {
        {"letters", repeated("Größe ", huge), 1},
        {"emoji", repeated(QString::fromUtf8("🚀"), huge), 2},
        {"families", repeated(family, huge), family.size()},
        {"marks", repeated(QString::fromUtf8("e\u0301\u0302"), huge), 3},
    };
    for (const auto& [what, text, cluster] : cases) {
        const QString shown = shownText(text);
        EXPECT_LE(shown.size(), bounded * cluster) << what;
        EXPECT_GE(shown.size(), 1000) << what;
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << what;
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(text.startsWith(kept)) << what;
        EXPECT_EQ(kept.size() % cluster, 0) << what;
        EXPECT_TRUE(endsBetweenClusters(text, kept.size())) << what;
    }

    // One cluster of a million marks is cut all the same, between two of them.
    const QString tower = 'e' + QString(1'000'000, QChar(0x0301));
    EXPECT_LE(shownText(tower).size(), 4 * bounded);

    // Short texts, also those of more code units than a line has clusters, stay as they are and are not copied.
    for (const QString& text : {QString("nas"), repeated(family, 1400 * family.size())}) {
        const QString shown = shownText(text);
        EXPECT_TRUE(shown.constData() == text.constData() && shown.size() == text.size()) << shown.size();
    }
}

TEST(ShownText, IsAllThatTheSharedControlsLayOut)
{
    const QString name = repeated("Sehr langer Name ", huge);
    QWidget window;
    window.resize(600, 200);

    auto* label = new Label(name);
    label->setParent(&window);
    auto* tab = new TabButton(
        {"tab.lang", name, name, "terminal", std::nullopt}, [] {}, {}, &window);
    tab->move(0, 40);
    window.show();
    EXPECT_LT(millisecondsOf([&] { window.grab(); }), 250);
    EXPECT_LE(tab->accessibleName().size(), bounded);
    EXPECT_LT(label->sizeHint().width(), 200'000);

    Menu menu(&window);
    EXPECT_LE(menu.addItem(name, [] {})->text().size(), bounded);
    EXPECT_LT(plainToolTip(name).size(), 2 * bounded);

    QImage image(600, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    EXPECT_LT(millisecondsOf([&] {
                  paintLine(painter, {0, 0, 300, 20}, name, uiFont(), Palette::text);
                  paintBadge(painter, {300, 0, 100, 20}, name, Palette::secondary);
                  badgeSize(name);
              }),
              250);
}

} // namespace qm::test
