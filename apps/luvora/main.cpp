// The game's entry point.
#include "engine/Engine.h"
#include "engine/Log.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App cli{"Luvora"};
    int frames = 10;
    double dt = 1.0 / 60.0;
    cli.add_option("--frames", frames, "frames to run");
    cli.add_option("--dt", dt, "seconds per frame");
    CLI11_PARSE(cli, argc, argv);
    luvora::Engine engine;
    for (int i = 0; i < frames; ++i) engine.RunFrame(dt);
    return 0;
}
