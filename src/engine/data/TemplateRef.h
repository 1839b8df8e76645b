#pragma once

#include <memory>

namespace Brackenfold::Engine {

class Template;

// A template field (a template by name in data); the template itself is in Template.h.
using TemplateRef = std::shared_ptr<Template>;

} // namespace Brackenfold::Engine
