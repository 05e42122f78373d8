/*
 * Keeps a site's quality history in four queues (recent, day, week and month) and moves it between
 * an XML text and memory. The text lives in the Benchmarks setting and in site files: Serialize
 * builds it, and Parse appends what it reads to the queues without clearing them. The settings'
 * copy wins, because Read takes a site file's history only when LoadPrefs found no setting text.
 * LoadPrefs must therefore run before Read for that choice to hold.
 */
#include "checking/BenchmarkSet.h"

#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/XmlDoc.h"
#include "foundation/XmlEscape.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>
#include <climits>

namespace {

// Counts read from the XML are 64-bit, and values out of range saturate instead of wrapping:
// 5000000000 becomes 2147483647.
int32_t ClampInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

void CBenchmarkSet::LoadPrefs(const RegistryKey& key) {
    m_setting.Read(key);
    if (m_setting.IsEmpty())
        return;
    // A damaged setting is logged and skipped, so the rest of the settings still load.
    try {
        Parse(m_setting.Get());
    } catch (const CError& error) {
        g_theLog.Printf(LOG_ERROR, "CBenchmarkSet: the history setting is not read: %s\n",
                        error.what());
    }
}

void CBenchmarkSet::SavePrefs(const RegistryKey& key) {
    // The settings form leaves out benchmarks whose keep is 0, and the stored setting text becomes
    // what was written.
    m_setting = Serialize(Form::Settings);
    m_setting.Write(key);
}

std::string CBenchmarkSet::Serialize(Form form) const {
    std::string xml = "<benchmarks>";
    // Queues are written in this fixed order, each as an element named after it, and Parse looks
    // them up under the same names.
    const std::pair<const char*, const std::deque<Benchmark>*> queues[] = {
        {"recent", &m_recent}, {"day", &m_day}, {"week", &m_week}, {"month", &m_month}};
    for (const auto& [name, queue] : queues) {
        const bool recent = queue == &m_recent;
        xml += std::string("<") + name + ">";
        for (const Benchmark& benchmark : *queue) {
            if (form == Form::Settings && benchmark.keep == 0)
                continue;
            // The label repeats the timestamp as a readable date; Parse reads only the raw
            // timestamp.
            xml += "<benchmark timestamp='" + std::to_string(benchmark.timestamp) + "' label='" +
                   FileTimeToW3CDate(benchmark.timestamp) + "' pages='" +
                   std::to_string(benchmark.pages) + "' >";
            for (int n = 1; n < kPriorities; ++n)
                xml += "<issues maxpriority='" + std::to_string(n) + "' pages='" +
                       std::to_string(benchmark.issuePages[static_cast<std::size_t>(n - 1)]) +
                       "' />";
            // Per-class counts are written for the recent queue only, so the other queues come
            // back with empty class maps.
            if (recent) {
                xml += "<classes>";
                // Class names are escaped because they may hold XML's special characters; the
                // numbers need no escaping.
                for (int n = 1; n < kPriorities; ++n)
                    for (const auto& [className, count] :
                         benchmark.classes[static_cast<std::size_t>(n - 1)])
                        xml += "<issues maxpriority='" + std::to_string(n) + "' class='" +
                               XmlEscapeText(className) + "' pages='" + std::to_string(count) +
                               "' />";
                xml += "</classes>";
            }
            xml += "</benchmark>";
        }
        xml += std::string("</") + name + ">";
    }
    return xml + "</benchmarks>";
}

void CBenchmarkSet::Parse(std::string_view text) {
    CXmlDoc document;
    document.LoadXml(text);
    const std::pair<const char*, std::deque<Benchmark>*> queues[] = {
        {"/benchmarks/recent/benchmark", &m_recent},
        {"/benchmarks/day/benchmark", &m_day},
        {"/benchmarks/week/benchmark", &m_week},
        {"/benchmarks/month/benchmark", &m_month}};
    for (const auto& [path, queue] : queues) {
        for (xmlNode* node : document.SelectNodes(nullptr, path)) {
            Benchmark benchmark;
            // A negative timestamp becomes 0 rather than a huge unsigned value.
            benchmark.timestamp =
                static_cast<uint64_t>(std::max<int64_t>(0, document.GetInt64(node, "@timestamp")));
            benchmark.pages = ClampInt(document.GetInt64(node, "@pages"));
            // Priorities come from outside: only the six there are count.
            for (xmlNode* issues : document.SelectNodes(node, "issues")) {
                // An issues element whose priority lies outside 1 to 6 is dropped. When one
                // priority appears twice, the later count replaces the earlier one.
                const int64_t priority = document.GetInt64(issues, "@maxpriority");
                if (priority >= 1 && priority <= kPriorities)
                    benchmark.issuePages[static_cast<std::size_t>(priority - 1)] =
                        ClampInt(document.GetInt64(issues, "@pages"));
            }
            // Class counts are keyed by the class text, and a repeated class and priority keeps
            // the later count.
            for (xmlNode* issues : document.SelectNodes(node, "classes/issues")) {
                const int64_t priority = document.GetInt64(issues, "@maxpriority");
                if (priority >= 1 && priority <= kPriorities)
                    benchmark.classes[static_cast<std::size_t>(priority - 1)]
                                     [GetAttributeText(issues, "class")] =
                        ClampInt(document.GetInt64(issues, "@pages"));
            }
            // Benchmarks are appended after any already in the queue; nothing is merged or
            // deduplicated.
            queue->push_back(std::move(benchmark));
        }
    }
}

void CBenchmarkSet::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CBenchmarkSet::Write\n");
    // Site files always get the full form, including the benchmarks with keep 0.
    out.WriteString(Serialize(Form::Full));
}

void CBenchmarkSet::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CBenchmarkSet::Read\n");
    const std::string text = in.ReadString();
    // An empty text leaves the queues as they are.
    if (m_setting.IsEmpty() && !text.empty())
        Parse(text);
}
