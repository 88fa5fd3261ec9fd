#pragma once

#include <QWidget>

namespace qm {

struct HelpTopic;

/// The index of the help: one row per topic, which opens its page in the same window.
class HelpView : public QWidget {
public:
    HelpView();
};

/// One topic: its title and its paragraphs, which can be selected.
class HelpTopicView : public QWidget {
public:
    explicit HelpTopicView(const HelpTopic& topic);
};

} // namespace qm
