// The naming's own workings: aliases built in fixed buffers whatever the number's width, and the
// tables it keeps from one folder to the next, which must never carry a name across.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"

namespace vantro::platform {
namespace {

std::vector<std::string> named(const std::vector<std::string>& sorted_hosts, const std::vector<DosNamePair>& before = {}) {
    const std::vector<std::string_view> views(sorted_hosts.begin(), sorted_hosts.end());
    std::vector<DosName> names(views.size());
    dos_name_folder(views, before, names);
    std::vector<std::string> texts;
    for (const DosName& name : names) texts.emplace_back(name.view());
    return texts;
}

// `count` names that all shorten to the stem LONGNA, in byte order.
std::vector<std::string> look_alikes(int count, const char* format = "longname%04d") {
    std::vector<std::string> hosts;
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, format, i);
        hosts.emplace_back(name);
    }
    std::sort(hosts.begin(), hosts.end());
    return hosts;
}

TEST(DosNamingTables, AliasNumbersOfEveryWidthFitEightCharacters) {
    const auto names = named(look_alikes(1200));
    const struct {
        std::size_t at;
        const char* name;
    } cases[] = {{0, "LONGNA~1"}, {8, "LONGNA~9"}, {9, "LONGN~10"}, {98, "LONGN~99"}, {99, "LONG~100"},
                 {998, "LONG~999"}, {999, "LON~1000"}, {1199, "LON~1200"}};
    for (const auto& c : cases) EXPECT_EQ(names[c.at], c.name) << c.at;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) EXPECT_TRUE(dos_name_is_valid(name)) << name;
}

TEST(DosNamingTables, AFolderIsNamedAsIfNoneHadBeenNamedBefore) {
    // Folders of very different sizes in turn, so that the tables are both reused and regrown:
    // what one folder took must never count as taken in the next.
    const std::vector<std::vector<std::string>> folders = {
        look_alikes(3), look_alikes(700, "longname%03d.text"), {"LONGNA~1", "readme"}, look_alikes(5), look_alikes(700)};
    std::vector<std::vector<std::string>> alone;
    for (const auto& folder : folders) alone.push_back(named(folder));
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < folders.size(); ++i) EXPECT_EQ(named(folders[i]), alone[i]) << i;
    }
    EXPECT_EQ(alone[1][0], "LONGNA~1.TEX");
    EXPECT_EQ(alone[2], (std::vector<std::string>{"LONGNA~1", "README"}));
}

TEST(DosNamingTables, HeldNamesOfEveryWidthStayTaken) {
    // Named once, then half the entries gone and as many newcomers: every kept entry keeps its
    // alias, and no newcomer takes one handed out before, however wide its number.
    const auto first_hosts = look_alikes(150);
    const auto first = named(first_hosts);
    std::vector<DosNamePair> before;
    for (std::size_t i = 0; i < first.size(); ++i) before.push_back({first_hosts[i], first[i]});
    std::vector<std::string> hosts;
    for (std::size_t i = 0; i < first_hosts.size(); i += 2) hosts.push_back(first_hosts[i]);
    for (const std::string& newcomer : look_alikes(75, "longname%04dx")) hosts.push_back(newcomer);
    std::sort(hosts.begin(), hosts.end());
    const auto again = named(hosts, before);
    const std::set<std::string> handed_out(first.begin(), first.end());
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        const auto was = std::find(first_hosts.begin(), first_hosts.end(), hosts[i]);
        if (was != first_hosts.end())
            EXPECT_EQ(again[i], first[static_cast<std::size_t>(was - first_hosts.begin())]) << hosts[i];
        else
            EXPECT_EQ(handed_out.count(again[i]), 0u) << hosts[i] << " took " << again[i];
    }
    EXPECT_EQ(std::set<std::string>(again.begin(), again.end()).size(), again.size());
}

}  // namespace
}  // namespace vantro::platform
