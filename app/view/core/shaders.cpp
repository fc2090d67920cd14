// GLSL sources of the 3D view, one string each, "#version 330" on a line of
// its own and the rest on one line.
#include "app/view/core/shaders.h"

namespace orvane {

const char* const kVertexShaderSource =
    "#version 330\n"
    "layout (location=0) in vec3 vtx;layout (location=1) in vec3 nrm;out vec3 vnrm;out vec3 "
    "vpos;uniform mat4 MVP;void main(){gl_Position=MVP*vec4(vtx,1.0);vnrm=nrm;vpos=vtx;}";

const char* const kFragmentShaderSource =
    "#version 330\n"
    "in vec3 vnrm;in vec3 vpos;out vec4 color;uniform vec3 clr;uniform int light;uniform mat3 "
    "NormalMatrix;uniform mat4 ModelViewMatrix;void main(){if (light==0){color=vec4(clr,1.0);"
    "return;}vec3 n=normalize(NormalMatrix*vnrm);vec3 "
    "v=normalize(-vec3(ModelViewMatrix*vec4(vpos,1.0)));vec3 "
    "h=normalize(vec3(0.0,0.5547,0.83205)+v);float diff=dot(vec3(0.0,0.5547,0.83205),n);float "
    "spec=pow(max(0.0,dot(n,h)),100.0);color=vec4(clr.rgb*(0.4+diff*0.7)+vec3(0.75,0.75,0.75)"
    "*spec,1.0);}";

}  // namespace orvane
