#include "bench/ManyHosts.h"

#include "Quillmoor/store/ModelContext.h"

namespace qm::bench {

void addHosts(ModelContext& context, int count)
{
    context.transaction([&] {
        HostGroup group;
        for (int number = 0; number < count; ++number) {
            if (number % 100 == 0)
                context.insert(group = HostGroup(QString("Rack %1").arg(number / 100)));
            // Not in the order of their names, so that the list has to sort them.
            Host host(QString("node%1").arg(number * 37 % count), QString("h%1.example").arg(number), 22, "admin");
            host.groupID = group.id;
            context.insert(host);
        }
    });
}

} // namespace qm::bench
