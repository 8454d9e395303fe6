# Runs the configure step's check of the product settings on the values given with -D.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/product/ProductSettings.cmake)
palvern_check_product_settings()
message(STATUS "Product settings accepted")
