darorad_e2e_test(e2e_show ${CMAKE_CURRENT_SOURCE_DIR}/e2e/show_test.py)
