// An independent VRML 2.0 reader for the exporters' tests: parses a file
// with the VRML loader of three.js and prints the meshes and line sets it
// built, with their triangles and line segments, one "name value" a line.
// Exit status 1 when the file does not parse.
import { readFileSync } from 'node:fs';
import { dirname } from 'node:path';

// The loader asks for texture images through the browser's document; there
// is none here, and the images do not matter to the counts.
globalThis.document = {
	createElementNS: () => ({ addEventListener() {}, removeEventListener() {}, style: {} }),
};

const { VRMLLoader } = await import('three/examples/jsm/loaders/VRMLLoader.js');

const file = process.argv[2];
let scene;
try {
	scene = new VRMLLoader().parse(readFileSync(file, 'utf8'), dirname(file) + '/');
} catch (e) {
	console.error(`${file}: ${e.stack}`);
	process.exit(1);
}
const counts = { meshes: 0, triangles: 0, line_sets: 0, segments: 0 };
scene.traverse((o) => {
	const positions = o.geometry?.getAttribute('position');
	if (o.isLineSegments) {
		counts.line_sets++;
		counts.segments += positions.count / 2;
	} else if (o.isMesh) {
		counts.meshes++;
		counts.triangles += positions.count / 3;
	}
});
for (const [name, value] of Object.entries(counts)) console.log(`${name} ${value}`);
