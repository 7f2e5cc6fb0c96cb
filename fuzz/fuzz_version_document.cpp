// Fuzzes the version document reader and the decision that follows it.
#include "core/update/version_document.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string document(reinterpret_cast<const char*>(data), size);
    // One plain version and one beta text, so that the decision meets both forms.
    for (const char* running : {"5.0.3", "5.1 Beta Build 7"}) {
        corvane::AvailableRelease release;
        corvane::CustomError error;
        if (corvane::FindAvailableRelease(document, "Corvane 5", release, error)) {
            bool enabled = false;
            corvane::DecideUpdateEnabled(corvane::MakeRunningVersion(running, "7"), release, enabled, error);
            // The second decision takes the release's own version as the running one, so the case
            // of two equal version texts comes up for every release found.
            corvane::DecideUpdateEnabled({release.Version, true}, release, enabled, error);
        }
    }
    return 0;
}
