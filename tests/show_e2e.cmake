darorad_e2e_test(e2e_show ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_test.py)
darorad_e2e_test(e2e_startup_timings ${CMAKE_CURRENT_SOURCE_DIR}/e2e/startup_timings_test.py)
