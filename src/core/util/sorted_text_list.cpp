#include "util/sorted_text_list.h"

#include "util/text.h"

#include <algorithm>

namespace corvane {

SortedTextList::SortedTextList(std::initializer_list<std::string> items)
{
    for (const auto& item : items)
        Add(item);
}

bool SortedTextList::Add(const std::string& item)
{
    auto it = std::lower_bound(items_.begin(), items_.end(), item,
                               [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    if (it != items_.end() && CompareText(*it, item) == 0)
        return false;
    items_.insert(it, item);
    return true;
}

int SortedTextList::IndexOf(const std::string& item) const
{
    auto it = std::lower_bound(items_.begin(), items_.end(), item,
                               [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    if (it != items_.end() && CompareText(*it, item) == 0)
        return static_cast<int>(it - items_.begin());
    return -1;
}

void SortedTextList::Delete(int index)
{
    if (index >= 0 && index < Count())
        items_.erase(items_.begin() + index);
}

} // namespace corvane
