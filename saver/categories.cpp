#include "saver/categories.h"

#include <cstring>

Category g_categories[kCategoryCount];

void fill_category_names() {
    for (int i = 0; i < kCategoryCount; ++i) {
        std::strncpy(g_categories[i].name, kCategoryNames[i], sizeof g_categories[i].name - 1);
        g_categories[i].name[sizeof g_categories[i].name - 1] = '\0';
    }
}
