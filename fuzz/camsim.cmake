# Camera simulator: profile texts and what arrives on the line or the control input.
camvoy_add_fuzzer(camsim_profile_fuzz SOURCES camsim_profile_fuzz.cpp LINK camsim_models)
camvoy_add_fuzzer(camsim_input_fuzz SOURCES camsim_input_fuzz.cpp LINK camsim_models)
