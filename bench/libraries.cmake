set(PathBench_LIBS engine_math engine_path_math)
set(FrameBench_LIBS engine_scene)
set(LoadBench_LIBS tarvex_app)
