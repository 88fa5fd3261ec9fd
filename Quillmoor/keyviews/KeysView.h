#pragma once

#include <QCoroTask>
#include <QUuid>
#include <QWidget>

class QBoxLayout;

namespace qm {

class Menu;
class ModelContext;
struct SSHKeyRef;

/// The Keys screen: the device key and the stored keys. It follows the store by itself.
class KeysView : public QWidget {
    Q_OBJECT

public:
    explicit KeysView(ModelContext& context, QWidget* parent = nullptr);

private:
    QWidget* importButton();
    QWidget* newKeyButton();
    void showKeys();
    void fillMenu(Menu& menu, const SSHKeyRef& key);

    void askForName(const SSHKeyRef& key);
    void rename(const QUuid& id, const QString& name);
    void confirmDeletion(const QUuid& id);
    QCoro::Task<> performDelete(QUuid id);

    ModelContext& m_context;
    QBoxLayout* m_rows;
};

} // namespace qm
