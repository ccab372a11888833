// Feeds arbitrary bytes to the job file's reading (".org"), which checks
// every record before any is used: a file it accepts must give records of
// the shape it promises.
#include "fuzz/FuzzInput.h"
#include "organization/OrgJobFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = kbfuzz::inputFile(QStringLiteral("fuzz.org"), data, size);
    std::vector<JobRecord> records;
    QString problem;
    if (ReadJobFile(path, records, problem)) {
        for (const JobRecord& record : records) {
            if (record.cert.isEmpty() || record.cert.size() > 7 || record.key.size() != 5 || record.unit < 0)
                std::abort();
        }
    }
    return 0;
}
