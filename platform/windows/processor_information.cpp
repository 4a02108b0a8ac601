/*
 * Asks Windows for the needed size, then for the items themselves, and walks them with a callback.
 */
#include "platform/windows/processor_information.h"

#include <stdlib.h>

int processor_information_each(LOGICAL_PROCESSOR_RELATIONSHIP relation,
                               int (*visit)(void* context,
                                            const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX& item),
                               void* context) {
    DWORD bytes = 0;
    GetLogicalProcessorInformationEx(relation, nullptr, &bytes);
    if (bytes == 0) return 0;
    char* items = (char*)malloc(bytes);
    if (items == nullptr) return 0;
    const int listed = GetLogicalProcessorInformationEx(
                           relation, (SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*)items, &bytes) != 0;
    if (listed)
        for (DWORD at = 0; at + sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX) <= bytes;) {
            const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX* item =
                (const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*)(items + at);
            // Items differ in length, so each one's Size leads to the next; a Size of 0 would hold
            // the walk in place for ever.
            if (item->Size == 0) break;
            at += item->Size;
            if (item->Relationship == relation && !visit(context, *item)) break;
        }
    free(items);
    // A visit that ends the walk early does not count as a failure.
    return listed;
}
