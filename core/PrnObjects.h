#pragma once

class TPrnObj {
};
