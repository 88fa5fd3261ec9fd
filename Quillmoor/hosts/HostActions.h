#pragma once

#include <QUuid>

#include <functional>

class QWidget;

// What the host list does to records. Each follows a record that was merged meanwhile, and tells the user in a sheet on
// the owner's window when the record is gone or the save fails.

namespace qm {

class ModelContext;

/// Runs the action and shows the Error that it throws.
void alertOnError(QWidget* owner, const std::function<void()>& action);

/// The copy has neither a position nor the stored password.
void duplicateHost(QWidget* owner, ModelContext& context, const QUuid& id);

/// These two ask first. A host takes its stored password with it; a group leaves its hosts.
void deleteHost(QWidget* owner, ModelContext& context, const QUuid& id);
void deleteGroup(QWidget* owner, ModelContext& context, const QUuid& id);

} // namespace qm
