/*
 * Keeps page bodies in memory under one mutex, keyed by file name, with m_totalBytes the sum of
 * the held sizes. Release and WriteOut drop entries, and Release keeps the largest freed storage
 * as a spare that TakeSpare hands back empty.
 */
#include "site/download/HeldBodies.h"

#include <algorithm>

std::size_t CHeldBodies::Room() const {
    std::lock_guard lock(m_lock);
    // The inner min keeps the subtraction from wrapping once the total reaches the cap: with 30
    // MiB held the room is min(4, 2) = 2 MiB, and with 33 MiB it is 0.
    return std::min(kMaxBodyBytes, kMaxTotalBytes - std::min(m_totalBytes, kMaxTotalBytes));
}

void CHeldBodies::Hold(const std::string& fileName, std::string body) {
    std::lock_guard lock(m_lock);
    // operator[] makes an empty entry for a new name, so the subtraction removes nothing then; a
    // replaced body's size comes off first.
    std::string& held = m_bodies[fileName];
    m_totalBytes -= held.size();
    m_totalBytes += body.size();
    held = std::move(body);
}

bool CHeldBodies::Release(const std::string& fileName) {
    std::lock_guard lock(m_lock);
    const auto it = m_bodies.find(fileName);
    if (it == m_bodies.end())
        return false;
    m_totalBytes -= it->second.size();
    // Storage is kept only when it is larger than the spare and at most kMaxBodyBytes, so the
    // spare never grows past one body's cap.
    if (it->second.capacity() > m_spare.capacity() && it->second.capacity() <= kMaxBodyBytes)
        m_spare = std::move(it->second);
    m_bodies.erase(it);
    return true;
}

std::string CHeldBodies::TakeSpare() {
    std::lock_guard lock(m_lock);
    std::string spare = std::move(m_spare);
    // Reassigning gives m_spare a known empty state after the move; clear() empties the taken
    // string but keeps its capacity.
    m_spare = std::string();
    spare.clear();
    return spare;
}

std::optional<std::string_view> CHeldBodies::View(const std::string& fileName) const {
    std::lock_guard lock(m_lock);
    const auto it = m_bodies.find(fileName);
    if (it == m_bodies.end())
        return std::nullopt;
    return it->second;
}

std::FILE* CHeldBodies::Open(const std::string& fileName) const {
    const std::optional<std::string_view> body = View(fileName);
    // Read-only: the stream never writes into the string's bytes.
    return body ? fmemopen(const_cast<char*>(body->data()), body->size(), "r") : nullptr;
}

bool CHeldBodies::WriteOut(const std::string& fileName) {
    std::unique_lock lock(m_lock);
    const auto it = m_bodies.find(fileName);
    if (it == m_bodies.end())
        return true;
    std::FILE* const file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        return false;
    const std::string& body = it->second;
    const bool written = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // After a short write or a failed close, the partial file is removed and the body stays held.
    if (std::fclose(file) != 0 || !written) {
        std::remove(fileName.c_str());
        return false;
    }
    m_totalBytes -= body.size();
    m_bodies.erase(it);
    return true;
}
