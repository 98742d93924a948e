#pragma once
// What several controls share: resources looked up by name in the published resource manager, a
// graph drawer from its resource factory, and the value facts controls read (index, count, kind).
// Lookups answer none when no manager or resource is there; value helpers treat none as empty.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/OskResource.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextWriter.h"
#include "framework/core/OskValue.h"
#include "framework/gui/OskGraphDrawer.h"

COskStateBitmap* OskFindBitmap(const std::string& name);
COskTextWriter* OskFindTextWriter(const std::string& name);
COskStringTable* OskFindStringTable(const std::string& name);
// None without a resource factory.
std::unique_ptr<COskGraphDrawer> OskNewGraphDrawer();

// The number of selectable values; 1 without a value or definition.
std::int32_t OskValueCount(const COskValue* value);
std::int32_t OskValueIndex(const COskValue* value);
std::int32_t OskValueInteger(const COskValue* value);
bool OskIsNumericValue(const COskValue* value);

// Background, guide and curve colours of the graph controls.
const COskColor& OskGraphBackground();
const COskColor& OskGraphGuide();
const COskColor& OskGraphCurve();
