#pragma once

#include "Quillmoor/ui/TextField.h"

namespace qm {

/// A field with a magnifying glass and a button that empties it, as Escape does.
class SearchField : public TextField {
    Q_OBJECT

public:
    explicit SearchField(const QString& placeholder = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qm
