#include "records/records_config.h"

RecordsConfig g_records_config;

void reset_records_config() { g_records_config = RecordsConfig{}; }
