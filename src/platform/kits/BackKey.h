#pragma once
// The touch-input kit's view of the device's back key (Escape on a keyboard): held or not.
// The windowed run feeds it from its key events; scripts and tests set it.

namespace kits {

class BackKey {
public:
    static bool held();
    static void set_held(bool held);
};

}  // namespace kits
