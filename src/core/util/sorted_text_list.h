#pragma once
#include <string>
#include <vector>

namespace corvane {

// A sorted list of texts, ordered without regard to case, that ignores an
// item equal (ignoring case) to one already present.
class SortedTextList {
public:
    SortedTextList() = default;
    SortedTextList(std::initializer_list<std::string> items);

    // Adds the item in its place; false when an equal item is already there.
    bool Add(const std::string& item);
    // Adds every item as Add would one after the other (of items equal but
    // for case the one already there or met first stays), sorting once.
    void AddRange(std::vector<std::string> items);
    void Clear() { items_.clear(); }
    // Index of the item (ignoring case), or -1.
    int IndexOf(const std::string& item) const;
    void Delete(int index);

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& operator[](int index) const { return items_[static_cast<size_t>(index)]; }
    const std::vector<std::string>& Items() const { return items_; }
    bool operator==(const SortedTextList&) const = default;

private:
    std::vector<std::string> items_;
};

} // namespace corvane
