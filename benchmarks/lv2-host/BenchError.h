#pragma once

#include <stdexcept>

/** Something about the plug-ins asked for stops the measurement: an unknown
    URI or setting, a value out of range, a feature this host lacks, a
    plug-in that refuses to start. The message says which, for the user. */
class BenchError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
