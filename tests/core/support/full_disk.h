#pragma once
// A writer that takes the first bytes of a file and then fails, as a full
// disk does: handed to a save, it shows what a failed write leaves behind.
#include "core/util/file_util.h"

#include <algorithm>
#include <string_view>

namespace corvane::test {

class FullDisk : public FileWriter {
public:
    explicit FullDisk(size_t room) : room_(room) {}
    bool Replace(const fs::path& path, const Produce& produce, std::string* reason = nullptr) const override
    {
        size_t written = 0;
        return DiskFiles().Replace(
            path,
            [&](const std::function<bool(std::string_view)>& write) {
                return produce([&](std::string_view piece) {
                    const size_t fits = std::min(piece.size(), room_ - std::min(room_, written));
                    written += fits;
                    return write(piece.substr(0, fits)) && fits == piece.size();
                });
            },
            reason);
    }
    using FileWriter::Replace;

private:
    size_t room_;
};

} // namespace corvane::test
