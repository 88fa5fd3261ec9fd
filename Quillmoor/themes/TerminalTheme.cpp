#include "Quillmoor/themes/TerminalTheme.h"

#include <algorithm>

namespace qm {

const QList<TerminalTheme>& TerminalTheme::builtIn()
{
    // clang-format off
    static const QList<TerminalTheme> themes = {
        {"Quill Nacht", "#D7DCE2", "#151926", "#5AC8FA", "#2E3A4F",
         {"#1C2230", "#F2626B", "#6BD68A", "#F5C25C", "#5A9CF8", "#C792EA", "#4FD1D9", "#C9D1D9",
          "#4B5568", "#FF7A82", "#8AE6A4", "#FFD47A", "#7DB3FF", "#D7A8F5", "#76E3EA", "#FFFFFF"}},
        {"Quill Tag", "#1F2328", "#FAFBFC", "#0969DA", "#CFE3FF",
         {"#24292F", "#CF222E", "#1A7F37", "#9A6700", "#0969DA", "#8250DF", "#1B7C83", "#6E7781",
          "#57606A", "#E0383E", "#2DA44E", "#BF8700", "#218BFF", "#A475F9", "#3192AA", "#8C959F"}},
        {"Night Owl", "#D6DEEB", "#011627", "#80A4C2", "#1D3B53",
         {"#011627", "#EF5350", "#22DA6E", "#ADDB67", "#82AAFF", "#C792EA", "#21C7A8", "#FFFFFF",
          "#575656", "#EF5350", "#22DA6E", "#FFEB95", "#82AAFF", "#C792EA", "#7FDBCA", "#FFFFFF"}},
        {"Kanagawa Wave", "#DCD7BA", "#1F1F28", "#C8C093", "#2D4F67",
         {"#16161D", "#C34043", "#76946A", "#C0A36E", "#7E9CD8", "#957FB8", "#6A9589", "#C8C093",
          "#727169", "#E82424", "#98BB6C", "#E6C384", "#7FB4CA", "#938AA9", "#7AA89F", "#DCD7BA"}},
        {"Everforest Dunkel", "#D3C6AA", "#2D353B", "#D3C6AA", "#475258",
         {"#475258", "#E67E80", "#A7C080", "#DBBC7F", "#7FBBB3", "#D699B6", "#83C092", "#D3C6AA",
          "#5C6A72", "#E67E80", "#A7C080", "#DBBC7F", "#7FBBB3", "#D699B6", "#83C092", "#D3C6AA"}},
        {"Everforest Hell", "#5C6A72", "#FDF6E3", "#5C6A72", "#E6E2CC",
         {"#5C6A72", "#F85552", "#8DA101", "#DFA000", "#3A94C5", "#DF69BA", "#35A77C", "#A6B0A0",
          "#829181", "#F85552", "#8DA101", "#DFA000", "#3A94C5", "#DF69BA", "#35A77C", "#5C6A72"}},
        {"Solarized Dunkel", "#839496", "#002B36", "#93A1A1", "#073642",
         {"#073642", "#DC322F", "#859900", "#B58900", "#268BD2", "#D33682", "#2AA198", "#EEE8D5",
          "#002B36", "#CB4B16", "#586E75", "#657B83", "#839496", "#6C71C4", "#93A1A1", "#FDF6E3"}},
        {"Gruvbox Dunkel", "#EBDBB2", "#282828", "#EBDBB2", "#504945",
         {"#282828", "#CC241D", "#98971A", "#D79921", "#458588", "#B16286", "#689D6A", "#A89984",
          "#928374", "#FB4934", "#B8BB26", "#FABD2F", "#83A598", "#D3869B", "#8EC07C", "#EBDBB2"}},
        {"Hacker Grün", "#33E033", "#031003", "#33E033", "#0E3A0E",
         {"#031003", "#6FD86F", "#1FBF1F", "#9AF09A", "#22A822", "#58D058", "#2FE02F", "#B8F5B8",
          "#1E4D1E", "#8AF08A", "#3AE03A", "#C2FFC2", "#4CD24C", "#7BEA7B", "#5AF05A", "#E0FFE0"}},
        {"Hacker Blau", "#1AB8FF", "#010A1C", "#1AB8FF", "#0B2C52",
         {"#010A1C", "#5FA8E8", "#18A0E8", "#7FD0FF", "#1C7FD6", "#4FB5F0", "#20C8FF", "#B8E6FF",
          "#173558", "#84C4F5", "#3FB8FF", "#A8E2FF", "#3D9BF0", "#74CCFA", "#5AD8FF", "#E2F5FF"}},
    };
    // clang-format on
    return themes;
}

const TerminalTheme& TerminalTheme::named(const QString& name)
{
    const auto found = std::ranges::find(builtIn(), name, &TerminalTheme::name);
    return found != builtIn().end() ? *found : builtIn().first();
}

} // namespace qm
