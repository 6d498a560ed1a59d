// What the single pointer of the RMI shows: VOR 1 or the ADF. One selector for
// the whole module, flipped by either picture of the VOR1/ADF switch
// (VOR1_ADF_Switch_H, VOR1_ADF_Switch_V) and read by the RMI.
#pragma once

#include <cstdint>

namespace kestrel::gauges {

struct RmiPointerSource {
    // 1: VOR 1; 0: the ADF. 0 at load, so an RMI without a switch on the
    // panels shows the ADF. Installing either switch sets it to 1.
    std::int32_t shows_vor1 = 0;
};

extern RmiPointerSource rmi_pointer_source;

}  // namespace kestrel::gauges
