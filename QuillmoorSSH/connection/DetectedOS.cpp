#include "QuillmoorSSH/connection/DetectedOS.h"

#include <QHash>
#include <QStringList>

#include <array>

namespace qm {

namespace {

constexpr std::array rawValues{"",     "debian", "ubuntu",  "raspbian", "alpine", "fedora", "rhel",
                               "arch", "linux",  "proxmox", "synology", "macos",  "freebsd"};

/// The answer's lines of the form NAME=value, the values in lower case and without quotes.
QHash<QString, QString> fieldsOf(const QByteArray& answer)
{
    QHash<QString, QString> fields;
    for (const QString& line : QString::fromUtf8(answer).split('\n'))
        fields.insert(line.section('=', 0, 0), line.section('=', 1).remove('"').remove('\'').trimmed().toLower());
    return fields;
}

/// The system's own id counts first, then those it says it is like, closest first.
std::optional<DetectedOS> distributionOf(const QHash<QString, QString>& fields)
{
    static const QHash<QString, DetectedOS> families{
        {"debian", DetectedOS::debian}, {"ubuntu", DetectedOS::ubuntu}, {"raspbian", DetectedOS::raspbian},
        {"alpine", DetectedOS::alpine}, {"fedora", DetectedOS::fedora}, {"rhel", DetectedOS::rhel},
        {"centos", DetectedOS::rhel},   {"ol", DetectedOS::rhel},       {"arch", DetectedOS::arch},
    };
    for (const QString& id : (fields["ID"] + ' ' + fields["ID_LIKE"]).split(' ')) {
        if (families.contains(id))
            return families[id];
    }
    return std::nullopt;
}

} // namespace

QString rawValue(DetectedOS system)
{
    return rawValues.at(std::size_t(system));
}

std::optional<DetectedOS> detectedOSFromRaw(const QString& raw)
{
    for (std::size_t index = 0; index < rawValues.size(); ++index) {
        if (raw == QLatin1String(rawValues[index]))
            return DetectedOS(index);
    }
    return std::nullopt;
}

// Through sh, because the login shell may be csh or fish.
QByteArray SystemProbe::command()
{
    return "sh -c 'cat /etc/os-release; echo; echo KERNEL=`uname -s`; "
           "test -d /etc/pve && echo PROXMOX=1; "
           "test -f /etc/synoinfo.conf && echo SYNOLOGY=1; "
           "test -f /etc/rpi-issue && echo RASPBERRY=1'";
}

DetectedOS SystemProbe::recognize(const QByteArray& answer)
{
    const auto fields = fieldsOf(answer);
    if (fields.contains("SYNOLOGY"))
        return DetectedOS::synology;
    // Proxmox and the 64-bit Raspberry Pi OS both call themselves Debian.
    if (fields.contains("PROXMOX"))
        return DetectedOS::proxmox;
    if (const auto family = distributionOf(fields))
        return family == DetectedOS::debian && fields.contains("RASPBERRY") ? DetectedOS::raspbian : *family;

    static const QHash<QString, DetectedOS> kernels{
        {"linux", DetectedOS::linux}, {"darwin", DetectedOS::macos}, {"freebsd", DetectedOS::freebsd}};
    return kernels.value(fields["KERNEL"], DetectedOS::unknown);
}

} // namespace qm
