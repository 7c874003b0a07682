#include "InterfaceCamera.h"

InterfaceCamera::~InterfaceCamera() = default;
