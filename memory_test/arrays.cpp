#include "memory_test/arrays.h"

#include "memory_test/state.h"
#include "platform/virtual_memory.h"

namespace {

const int64_t page_bytes = 4096;
const int64_t skew_bytes = 3 * 64;
// Pages left free between the end of x and y. With one, a 16 KB run in
// arrays for 16 or 17 sizes still came out 0.55-0.85 of the same loop in
// small arrays in about half of the processes tried here (it depends on
// where the mapping lands); with three, no process tried was slower than
// the noise of the machine.
const int64_t gap_pages = 3;

}  // namespace

int64_t test_arrays_y_offset(int32_t size_count) {
    int64_t pages = (array_bytes(size_count) + page_bytes - 1) / page_bytes + gap_pages;
    if (pages % 2 == 0) ++pages;
    return pages * page_bytes + skew_bytes;
}

int commit_test_arrays(int32_t size_count, TestArrays* arrays) {
    int64_t offset = test_arrays_y_offset(size_count);
    size_t bytes = (size_t)(offset + array_bytes(size_count));
    void* mapping = vm_commit(bytes);
    if (mapping == nullptr) {
        *arrays = TestArrays{};
        return 0;
    }
    arrays->mapping = mapping;
    arrays->mapping_bytes = bytes;
    arrays->x = mapping;
    arrays->y = static_cast<unsigned char*>(mapping) + offset;
    return 1;
}

void release_test_arrays(TestArrays* arrays) {
    vm_release(arrays->mapping, arrays->mapping_bytes);
    *arrays = TestArrays{};
}
