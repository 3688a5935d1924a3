# Every build setting of the game lives here, as a cache variable GORBLE_<NAME> with a
# development default. Release builds override them with -D on the command line.
# Hosts are full base URLs (scheme, host, port, no trailing slash); no code adds a scheme.
# The values end up in one generated header, <gorble/BuildSettings.h>.

# Scramble byte of every packaged file but sounds, and of the downloaded first zip entries.
set(GORBLE_SCRAMBLE_BYTE "0xA7" CACHE STRING "XOR byte of packaged and downloaded files")
# Mask the ranking eat count is held under in memory (32-bit).
set(GORBLE_RANKING_EAT_COUNT_MASK "0x5C3A9E17" CACHE STRING "XOR mask of the ranking eat count")
# Key of the game database, 27 ASCII letters; must never change between builds.
set(GORBLE_DB_KEY "QvGorbleMogMogDevKeyAbCdEfG" CACHE STRING "Database key (27 letters)")
# AES-256-CBC key (64 hex digits, upper case) and IV (32 hex digits) of the server-time reply.
set(GORBLE_SERVER_TIME_KEY "6F1D3A9C2B7E4F8051A6C3D9E2F7B4081C5A9E3D7F2B6C0A4E8D1F5B9C3A7E2D" CACHE STRING "Server-time AES-256 key (hex)")
set(GORBLE_SERVER_TIME_IV "3E9A1C5F7B2D4086A1C3E5F709B2D4F6" CACHE STRING "Server-time AES IV (hex)")

# Maker's storage host of the master data ("/prd/<group>.json.encrypted.zip").
set(GORBLE_STORAGE_HOST "http://127.0.0.1:18080" CACHE STRING "Master-data storage host")
# Second master-data host for Chinese devices ("/json/gorble/prd/<group>.json.encrypted.zip").
set(GORBLE_STORAGE_HOST_CN "http://127.0.0.1:18080" CACHE STRING "Master-data host, Chinese devices")
# Time service ("/api/st").
set(GORBLE_TIME_HOST "http://127.0.0.1:18080" CACHE STRING "Time-service host")
# Data-transfer service; also the time host on Chinese devices.
set(GORBLE_DATA_MIGRATION_HOST "http://127.0.0.1:18080" CACHE STRING "Data-transfer service host")
set(GORBLE_DATA_MIGRATION_APP_ID "5" CACHE STRING "Data-transfer app id")
set(GORBLE_DATA_MIGRATION_PLATFORM_ID "2" CACHE STRING "Data-transfer platform id")
# Object storage the save is moved through; endpoint ends in "/".
set(GORBLE_S3_ENDPOINT "http://127.0.0.1:18080/s3/" CACHE STRING "Object-storage endpoint")
set(GORBLE_S3_BUCKET "gorble-dev" CACHE STRING "Object-storage bucket")
# Cross-promotion catalogue ("spanlet/prd/spanlet.json.encrypted.zip").
set(GORBLE_SPANLET_HOST "http://127.0.0.1:18080" CACHE STRING "Cross-promotion storage host")
set(GORBLE_SPANLET_BUCKET "spanlet-dev" CACHE STRING "Cross-promotion bucket")
set(GORBLE_SPANLET_APP_ID "5f0c3a9e1b7d2e4a6c8f0b13" CACHE STRING "Own app id in the catalogue (24 hex)")
# In-feed native-ad web service and its app token.
set(GORBLE_INFEED_AD_HOST "http://127.0.0.1:18080" CACHE STRING "In-feed ad service host")
set(GORBLE_INFEED_AD_APP_TOKEN "7c1e94ab0d3f582e6a9b17c40e5d2f8a3b6c9e01d4f7a2b5c8e0f3a6d9b2c5e8" CACHE STRING "In-feed ad app token")
# House-ad wall ("/wall/").
set(GORBLE_HOUSEAD_HOST "http://127.0.0.1:18080" CACHE STRING "House-ad wall host")

# Ad network: API keys (40 hex) and spot ids.
set(GORBLE_NEND_BANNER_KEY "9d2f6b1a4c8e0f3a7b5d2c9e1f4a6b8c0d3e5f7a" CACHE STRING "Bottom banner key")
set(GORBLE_NEND_BANNER_SPOT "548558" CACHE STRING "Bottom banner spot")
set(GORBLE_NEND_LAUNCH_INTERSTITIAL_KEY "3f8c1a6e0b95e28c5e31a08f6b2d9c47e1a5b083" CACHE STRING "Launch interstitial key")
set(GORBLE_NEND_LAUNCH_INTERSTITIAL_SPOT "629737" CACHE STRING "Launch interstitial spot")
set(GORBLE_NEND_FOODEND_INTERSTITIAL_KEY "b62e0d9a4c17f53e8a20c6b91d4e7f03a5c29a17" CACHE STRING "Food-end interstitial key")
set(GORBLE_NEND_FOODEND_INTERSTITIAL_SPOT "629738" CACHE STRING "Food-end interstitial spot")
set(GORBLE_NEND_TRANSITION_INTERSTITIAL_KEY "0d7a3c5e91b2f46a8c0e3d57b19f2a64c8e0b3d7" CACHE STRING "Transition interstitial key")
set(GORBLE_NEND_TRANSITION_INTERSTITIAL_SPOT "536043" CACHE STRING "Transition interstitial spot")
set(GORBLE_NEND_NATIVE_KEY "5a1e8c3b07d94f2e6c1a0b85d3f7e29c4a7c2e08" CACHE STRING "Native ad key")
set(GORBLE_NEND_NATIVE_SPOT "629740" CACHE STRING "Native ad spot")

string(LENGTH "${GORBLE_DB_KEY}" _keylen)
if(NOT _keylen EQUAL 27)
  message(FATAL_ERROR "GORBLE_DB_KEY must be 27 characters, got ${_keylen}")
endif()

set(GORBLE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${GORBLE_GENERATED_DIR}/gorble/BuildSettings.h @ONLY)
add_library(gorble_build_settings INTERFACE)
target_include_directories(gorble_build_settings INTERFACE ${GORBLE_GENERATED_DIR})
