/*
 * Defines the saver's category table and fills in only its names, copied byte by byte from a newly
 * made table; the other fields are left as they were.
 */
#include "saver/categories.h"

#include <cstddef>

CategoryTable g_categories;

void fill_category_names() {
    const CategoryTable named = make_category_table();
    for (int c = 0; c < kCategoryCount; ++c) {
        for (std::size_t i = 0; i < sizeof named[c].name; ++i) g_categories[c].name[i] = named[c].name[i];
    }
}
