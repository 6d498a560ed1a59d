// preview_reference FOLDER: draws the renderer's reference pictures
// (reference_pictures.h) into FOLDER, tests/render/reference in the tree.
#include <iostream>

#include "host/core/host_error.h"
#include "tests/render/reference_pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: preview_reference FOLDER\n";
        return 2;
    }
    try {
        for (const std::string& file :
             kestrel::test::draw_reference_pictures(argv[1], KESTREL_MODULE, KESTREL_COCKPIT_PANEL))
            std::cout << argv[1] << '/' << file << '\n';
    } catch (const kestrel::host::HostError& error) {
        std::cerr << "preview_reference: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
