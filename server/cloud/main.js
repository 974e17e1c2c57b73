// Cloud Code of the Veltis back-end: the lockdown first, then the progress feature.
'use strict';

require('./lockdown.js');
require('./progress.js');
