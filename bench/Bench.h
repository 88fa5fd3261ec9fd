#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace qm::bench {

/// What the ratio of our value to the peer's should be.
struct Goal {
    enum class Bound { atMost, atLeast };

    Bound bound;
    double ratio;
};

inline Goal atMost(double ratio)
{
    return {Goal::Bound::atMost, ratio};
}

inline Goal atLeast(double ratio)
{
    return {Goal::Bound::atLeast, ratio};
}

struct Values {
    double ours = 0;
    double peer = 0;
};

/// One line of the output.
struct Figure {
    QString name;
    QString unit;
    QString peerName;
    Values values;
    std::optional<Goal> goal;
};

void report(const Figure& figure);

double median(std::vector<double> values);
/// Measures the two in turns, so that a busy machine hits both alike, and gives their medians.
Values medians(int rounds, const std::function<double()>& ours, const std::function<double()>& peer);
/// The same for any number of measures, whose medians come in their order.
std::vector<double> medians(int rounds, const std::vector<std::function<double()>>& measures);

/// The seconds that the work takes.
double secondsOf(const std::function<void()>& work);

/// Options with which ssh, scp and sftp get into the rig's key hosts without a question.
QStringList openSSHOptions();

/// A constant of this type makes a benchmark known under a name. It reports one figure or several, and throws when
/// it cannot measure.
class Benchmark {
public:
    using Registry = std::map<QString, std::function<void()>>;

    Benchmark(const QString& name, std::function<void()> run);

    static Registry& all();
};

} // namespace qm::bench
