// Remembered DOS names: for each folder that needs it, the host names it was first named from, or
// once it has changed, one string of its host and DOS name pairs.
#include "platform/dos/dos_name_memory.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"

namespace vantro::platform {

namespace {

// Only a folder where some DOS name holds a "~" is remembered: elsewhere every entry bears its
// own name upper-cased, and a newcomer could only take one by being its upper-case twin (README
// beside readme). The memory is bounded: past 65,536 folders or 16 MiB of names no further folder
// is remembered, and a remembered one that would pass the bound keeps what it had (its newcomers
// are then named, as everywhere, by the first-time rule and the names it holds).
constexpr std::size_t remembered_folders_max = 65536;
constexpr std::size_t remembered_bytes_max = std::size_t{16} << 20;

// Every pair a folder has handed out; `first_names` holds the DOS names of a folder read once.
std::vector<DosNamePair> pairs_of(const RememberedNames& remembered, std::vector<DosName>& first_names) {
    std::vector<DosNamePair> pairs;
    if (remembered.pairs.empty()) {
        const std::vector<std::string_view> hosts = dos_sorted_names(remembered.first);
        first_names.assign(hosts.size(), DosName{});
        dos_name_folder(hosts, {}, first_names);
        for (std::size_t i = 0; i < hosts.size(); ++i) pairs.push_back({hosts[i], first_names[i].view()});
        return pairs;
    }
    const std::string_view all = remembered.pairs;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t host_end = all.find('\0', at);
        const std::size_t dos_end = all.find('\0', host_end + 1);
        pairs.push_back({all.substr(at, host_end - at), all.substr(host_end + 1, dos_end - host_end - 1)});
        at = dos_end + 1;
    }
    return pairs;
}

// The same names in the same order.
bool same_bytes(const NameBlock& a, const NameBlock& b) {
    if (a.size != b.size) return false;
    return a.size == 0 || a.bytes == b.bytes || std::memcmp(a.bytes.get(), b.bytes.get(), a.size) == 0;
}

// `before` and the new names of `host_names` merged, in byte order of the host names.
std::string merged_pairs(std::span<const DosNamePair> before, std::span<const std::string_view> host_names,
                         std::span<const DosName> dos_names) {
    const auto merge = [&](auto&& take) {
        std::size_t b = 0;
        for (std::size_t i = 0; i < host_names.size(); ++i) {
            for (; b < before.size() && before[b].host < host_names[i]; ++b)
                take(before[b].host, before[b].dos);
            if (b < before.size() && before[b].host == host_names[i]) ++b;
            take(host_names[i], dos_names[i].view());
        }
        for (; b < before.size(); ++b) take(before[b].host, before[b].dos);
    };
    // Sized first and then filled by copies: this runs for every folder read with an alias.
    std::size_t size = 0;
    merge([&size](std::string_view host, std::string_view dos) { size += host.size() + dos.size() + 2; });
    std::string pairs(size, '\0');
    char* at = pairs.data();
    merge([&at](std::string_view host, std::string_view dos) {
        at = std::copy(host.begin(), host.end(), at) + 1;
        at = std::copy(dos.begin(), dos.end(), at) + 1;
    });
    return pairs;
}

}  // namespace

std::vector<std::string_view> dos_sorted_names(const NameBlock& block) {
    std::vector<std::string_view> names;
    for (std::size_t at = 0; at < block.size;) {
        const std::string_view name(block.bytes.get() + at);
        names.push_back(name);
        at += name.size() + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool dos_names_known(dev_t device, ino_t inode) {
    return dos_state().name_memory.folders.contains({device, inode});
}

bool dos_names_have_alias(std::span<const DosName> names) {
    return std::any_of(names.begin(), names.end(),
                       [](const DosName& name) { return name.view().find('~') != std::string_view::npos; });
}

bool dos_names_remember_first(dev_t device, ino_t inode, bool has_alias, const NameBlock& block) {
    if (!has_alias) return false;
    NameMemory& memory = dos_state().name_memory;
    if (memory.folders.size() >= remembered_folders_max || memory.bytes + block.size > remembered_bytes_max)
        return true;
    memory.bytes += block.size;
    memory.folders[{device, inode}].first = block;
    return false;
}

bool dos_names_remembered(dev_t device, ino_t inode, std::span<const std::string_view> host_names,
                          std::span<DosName> names, const NameBlock& block) {
    NameMemory& memory = dos_state().name_memory;
    const auto found = memory.folders.find({device, inode});
    if (found == memory.folders.end()) {
        dos_name_folder(host_names, {}, names);
        return dos_names_remember_first(device, inode, dos_names_have_alias(names), block);
    }
    RememberedNames& remembered = found->second;
    // Read again just as it was first read (a file list of a folder the scan named): the first
    // naming again is what the memory would give, at half the cost of naming it from the memory.
    if (remembered.pairs.empty() && same_bytes(remembered.first, block)) {
        dos_name_folder(host_names, {}, names);
        return false;
    }
    std::vector<DosName> first_names;
    const std::vector<DosNamePair> before = pairs_of(remembered, first_names);
    dos_name_folder(host_names, before, names);
    // Nothing new since the folder was named: its memory stays as it is.
    const bool same_names = host_names.size() == before.size() &&
                            std::equal(host_names.begin(), host_names.end(), before.begin(),
                                       [](std::string_view host, const DosNamePair& pair) { return host == pair.host; });
    if (same_names) return false;
    std::string pairs = merged_pairs(before, host_names, names);
    if (pairs.size() == remembered.pairs.size()) return false;
    if (memory.bytes - remembered.bytes() + pairs.size() > remembered_bytes_max) return true;
    memory.bytes = memory.bytes - remembered.bytes() + pairs.size();
    remembered.pairs = std::move(pairs);
    remembered.first = {};
    return false;
}

void dos_forget_remembered_names() { dos_state().name_memory = NameMemory{}; }

}  // namespace vantro::platform
