// Fuzz target: any bytes given to the record reader give a graph or an error, never a crash or a
// hang; a graph that was read can be written again.
#include "platform/serialization/NrbfReader.h"
#include "platform/serialization/NrbfWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto graph = kx::NrbfReader::read(std::span<const uint8_t>(data, size));
    if (graph)
        (void)kx::NrbfWriter::write(graph.value());
    return 0;
}
