/*
 * Registers the MeshFilter component and exposes its mesh reference as data.
 */
#include "platform/render/MeshFilter.h"

PT_REGISTER_COMPONENT(MeshFilter, Component);

void MeshFilter::Reflect(TypeInfo<MeshFilter>& t) {
  t.Field("sharedMesh", &MeshFilter::sharedMesh);
}
