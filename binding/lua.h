#pragma once
// Everything host code needs to use the binding.
#include "binding/call.h"
#include "binding/class_builder.h"
#include "binding/delegate_factory.h"
#include "binding/exception.h"
#include "binding/handles.h"
#include "binding/object_stack.h"
#include "binding/stack.h"
#include "binding/state.h"
#include "binding/value_types.h"
