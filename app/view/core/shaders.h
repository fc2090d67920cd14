// GLSL sources of the 3D view's one program.
#pragma once

namespace orvane {

// Passes the position through MVP and hands the model-space position and
// the raw packed normal (-512 to 511 per component) to the fragment stage.
extern const char* const kVertexShaderSource;

// Unlit clr when light is 0; otherwise a head light in eye space along
// (0, 0.5547, 0.83205): ambient 0.4, diffuse 0.7 on the unclamped cosine,
// Blinn specular of exponent 100 in grey 0.75.
extern const char* const kFragmentShaderSource;

}  // namespace orvane
