#pragma once

#include "Quillmoor/ui/Form.h"

namespace qm {

class ColorWell;
class ModelContext;
class Picker;
class TextField;
struct HostDraft;

/// The controls of the host editor. They write straight into the draft, and show what it would inherit from its group.
class HostFormView : public Form {
    Q_OBJECT

public:
    HostFormView(HostDraft& draft, const ModelContext& context);

signals:
    /// The draft has changed, or a key or group that it may depend on.
    void changed();

private:
    void addConnection();
    void addAuthentication();
    void addOrganisation();
    void addSession();
    void addAppearance();
    void addAdvanced();

    /// Lets a signal of a control change the draft.
    template <typename Control, typename Signal, typename Change>
    void bind(Control* control, Signal signal, Change change);
    TextField* textField(QString& value, const QString& placeholder = {});

    void refreshPickers();
    void refresh();

    HostDraft& m_draft;
    const ModelContext& m_context;
    TextField* m_user = nullptr;
    Picker* m_key = nullptr;
    QWidget* m_keyRow = nullptr;
    QWidget* m_passwordNote = nullptr;
    QWidget* m_deviceKeyRow = nullptr;
    Picker* m_group = nullptr;
    ColorWell* m_color = nullptr;
    QWidget* m_automaticColor = nullptr;
    Label* m_tmuxNote = nullptr;
    QWidget* m_legacyNote = nullptr;
};

} // namespace qm
