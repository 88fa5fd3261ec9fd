#pragma once

#include <QString>
#include <QUuid>

#include <optional>

class QVariant;

namespace qm {

class ModelContext;
class Picker;

/// These fill a picker afresh: an entry for no record, and then every record by name.
void showKeys(Picker& picker, const ModelContext& context, const QString& noKey, const std::optional<QUuid>& chosen);
void showGroups(Picker& picker, const ModelContext& context, const std::optional<QUuid>& chosen);

/// The record that an entry of such a picker stands for.
std::optional<QUuid> pickedID(const QVariant& value);

} // namespace qm
