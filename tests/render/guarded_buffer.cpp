/*
 * Maps whole pages plus one extra, takes all access away from the extra one and places the buffer
 * so that its end touches it; the destructor releases the whole mapping.
 */
#include "guarded_buffer.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

size_t PageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return size_t(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

GuardedBuffer::GuardedBuffer(size_t bytes) : m_size(bytes) {
    const size_t page = PageSize();
    // Rounds up to whole pages: with 4096-byte pages, 5000 bytes give a body of 8192, and m_data
    // then starts 3192 bytes in.
    const size_t body = (bytes + page - 1) / page * page;
    m_mapped = body + page;
#if defined(_WIN32)
    m_base = VirtualAlloc(nullptr, m_mapped, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old;
    if (m_base == nullptr || !VirtualProtect(static_cast<uint8_t*>(m_base) + body, page, PAGE_NOACCESS, &old))
        throw std::runtime_error("VirtualAlloc failed");
#else
    m_base = mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m_base == MAP_FAILED || mprotect(static_cast<uint8_t*>(m_base) + body, page, PROT_NONE) != 0)
        throw std::runtime_error("mmap failed");
#endif
    m_data = static_cast<uint8_t*>(m_base) + (body - bytes);
}

GuardedBuffer::~GuardedBuffer() {
#if defined(_WIN32)
    // MEM_RELEASE requires a size of 0 and frees the whole reservation.
    VirtualFree(m_base, 0, MEM_RELEASE);
#else
    munmap(m_base, m_mapped);
#endif
}
