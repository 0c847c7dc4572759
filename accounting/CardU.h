#pragma once

class TCardObj {
};
