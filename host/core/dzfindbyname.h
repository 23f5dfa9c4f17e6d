#pragma once

#include <QString>

#include <iterator>
#include <type_traits>

// The first object of items whose object name is name, or null. items is any container of
// pointers to QObjects (QList, std::vector); null entries are skipped.
template <class Container>
auto dzFindByName(const Container& items, const QString& name)
    -> std::decay_t<decltype(*std::begin(items))>
{
    for (const auto& item : items) {
        if (item && item->objectName() == name)
            return item;
    }
    return nullptr;
}
