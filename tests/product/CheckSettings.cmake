# Runs the configure step's check of the product settings on the values given with -D.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/product/ProductSettings.cmake)
palvern_check_product_settings()
palvern_application_id(id "${PALVERN_SITE}" "${PALVERN_PRODUCT_NAME}")
message(STATUS "Product settings accepted; application id ${id}")
