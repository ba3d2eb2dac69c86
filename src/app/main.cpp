// herdhauler: the game and its headless tools (the commands and options: app/Commands.cpp).

#include "app/Commands.h"

int main(int argc, char** argv) {
    app::Invocation in;
    in.options.assets_dir = app::default_assets_dir();
    in.options.data_dir = app::default_data_dir();
    return app::herdhauler_command_line(in).run(argc, argv);
}
