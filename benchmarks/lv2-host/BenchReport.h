#pragma once

#include "BenchSummary.h"

#include <ostream>
#include <string>
#include <vector>

/** One line of the report: an entry and what was measured of it. */
struct ReportRow
{
    std::string uri, settings, name; // settings as given, empty for the defaults
    EntrySummary summary;
    double outputDb = 0.0;
};

/** The report for scripts: a header line, then one tab-separated line per
    entry, numbered from 1 in the order given: index, uri, settings ("-" for
    none), name, ns_per_frame, x_realtime, cpu_ratio_to_first, output_dbfs. */
void writeTsv (std::ostream& out, const std::vector<ReportRow>& rows);

/** The same for people: aligned columns, the name and settings together. */
void writeTable (std::ostream& out, const std::vector<ReportRow>& rows);
