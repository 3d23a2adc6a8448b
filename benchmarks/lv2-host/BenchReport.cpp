#include "BenchReport.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::string formatted (const char* format, double value)
{
    char text[64];
    std::snprintf (text, sizeof text, format, value);
    return text;
}

std::string label (const ReportRow& row)
{
    return row.settings.empty() ? row.name : row.name + " @" + row.settings;
}
} // namespace

void writeTsv (std::ostream& out, const std::vector<ReportRow>& rows)
{
    out << "index\turi\tsettings\tname\tns_per_frame\tx_realtime\tcpu_ratio_to_first\toutput_dbfs\n";

    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        out << i + 1 << '\t' << row.uri << '\t' << (row.settings.empty() ? "-" : row.settings) << '\t' << row.name
            << '\t' << formatted ("%.3f", row.summary.nsPerFrame) << '\t' << formatted ("%.2f", row.summary.xRealtime)
            << '\t' << formatted ("%.4f", row.summary.ratioToFirst) << '\t' << formatted ("%.2f", row.outputDb) << '\n';
    }
}

void writeTable (std::ostream& out, const std::vector<ReportRow>& rows)
{
    std::size_t width = 7; // "plug-in"

    for (const auto& row : rows)
        width = std::max (width, label (row).size());

    const auto line = [&out, width] (const std::string& index, const std::string& name, const std::string& xRealtime,
                                     const std::string& nsPerFrame, const std::string& ratio, const std::string& level) {
        char text[64];
        std::snprintf (text, sizeof text, "%3s  ", index.c_str());
        out << text << name << std::string (width - name.size(), ' ');
        std::snprintf (text, sizeof text, "  %11s  %9s  %9s  %8s\n", xRealtime.c_str(), nsPerFrame.c_str(), ratio.c_str(), level.c_str());
        out << text;
    };

    line ("#", "plug-in", "x realtime", "ns/frame", "CPU / #1", "out dBFS");

    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        line (std::to_string (i + 1), label (row), formatted ("%.1f", row.summary.xRealtime), formatted ("%.2f", row.summary.nsPerFrame),
              formatted ("%.4f", row.summary.ratioToFirst), formatted ("%.1f", row.outputDb));
    }
}
