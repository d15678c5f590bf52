// Conversion between the exported port records and PortSpec.
#pragma once

#include "port_spec.h"
#include "portway.h"

#include <optional>

namespace camvoy::portway {

// nullopt when a text field has no terminator inside its array or is not valid text.
std::optional<PortSpec> SpecFromInfo(const SC_PORTINFOW &info);
std::optional<PortSpec> SpecFromInfo(const SC_PORTINFOA &info);

// Fills an enumerated record. The index field is left as the caller had it (it means nothing
// for a COM port). False when a text does not fit; the record may then be partly written.
bool InfoFromSpec(const PortSpec &spec, SC_PORTINFOW &info);
bool InfoFromSpec(const PortSpec &spec, SC_PORTINFOA &info);

// True when the port's name and path fit both record forms.
bool FitsRecords(const PortSpec &spec);

} // namespace camvoy::portway
