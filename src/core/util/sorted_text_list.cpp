/*
 * Keeps a vector sorted by CompareText with no two items equal under it. Add and IndexOf find
 * their place by binary search, which works only while that order holds, so both insertion paths
 * restore it before returning.
 */
#include "core/util/sorted_text_list.h"

#include "core/util/text.h"

#include <algorithm>

namespace corvane {

namespace {

bool Before(const std::string& a, const std::string& b) { return CompareText(a, b) < 0; }

} // namespace

SortedTextList::SortedTextList(std::initializer_list<std::string> items)
{
    AddRange(std::vector<std::string>(items));
}

void SortedTextList::AddRange(std::vector<std::string> items)
{
    if (items.empty())
        return;
    // The items already held come first, so a stable sort keeps each one
    // ahead of the new items equal to it, and unique keeps the first.
    items.insert(items.begin(), std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
    std::stable_sort(items.begin(), items.end(), Before);
    // Equal items are neighbours after the sort, which unique relies on: a list holding "Art" that
    // is given "art" and "Box" ends as "Art", "Box".
    items.erase(std::unique(items.begin(), items.end(),
                            [](const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }),
                items.end());
    items_ = std::move(items);
}

bool SortedTextList::Add(const std::string& item)
{
    auto it = std::lower_bound(items_.begin(), items_.end(), item, Before);
    if (it != items_.end() && CompareText(*it, item) == 0)
        return false;
    // lower_bound gave the first item not before the new one, so inserting there keeps the order.
    items_.insert(it, item);
    return true;
}

int SortedTextList::IndexOf(const std::string& item) const
{
    auto it = std::lower_bound(items_.begin(), items_.end(), item, Before);
    if (it != items_.end() && CompareText(*it, item) == 0)
        return static_cast<int>(it - items_.begin());
    return -1;
}

void SortedTextList::Delete(int index)
{
    // An index outside the list is ignored, so the -1 of a failed IndexOf is harmless here.
    if (index >= 0 && index < Count())
        items_.erase(items_.begin() + index);
}

} // namespace corvane
